<COMPONENT CLASS="TCart" USES="SysUtils" PROPERTIES="Caption:string;Items:Integer">
<METHOD NAME="OnStart"><% if Caption = '' then Caption := 'Cart'; %></METHOD>
<div class="cart"><% Outputstream.write(Caption); %>: <% if Items = 0 then begin %>empty<% end else begin Outputstream.write(IntToStr(Items)); %> item(s)<% end; %></div>
</COMPONENT>

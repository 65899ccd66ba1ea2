<COMPONENT CLASS="TPost" PROPERTIES="Title:string;Text:string;Likes:Integer">
<EVENT NAME="OnShown" PARAMETERS="Sender: TObject"/>
<article>
<h2><% Outputstream.write(Title); %></h2>
<p><% Outputstream.write(Text); %></p>
<% if Likes > 0 then begin %><footer>Liked by <% Outputstream.write(Chr(Ord('0') + Likes)); %></footer><% end; %>
</article>
<% if Assigned(fOnShown) then fOnShown(self); %>
</COMPONENT>

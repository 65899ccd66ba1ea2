unit QVR_WCimplementation ;
interface
USES 
classes,QVRBase,QVR_WCcart;
type
{Events: TShop}


{Component Definition: TShop}
TShop = class(TQVRObject)
private
  fCart : TCart;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
 property Cart : TCart read fCart write fCart;
end;


implementation
{Component Implementation: TShop}
 constructor TShop.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);
fCart.Start ;
end;
 destructor TShop.destroy;
begin
fCart.Pause;
fCart.Stop;
fCart.free;
inherited destroy;
end;
 procedure TShop.Execute;
var
    n: Integer; 
begin
 Outputstream.write('<h1>Shop</h1>');
fCart.execute;
end;


end.
